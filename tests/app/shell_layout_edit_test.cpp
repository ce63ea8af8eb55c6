// The Layouts tab's edits as shell operations, without a window: a layout
// built by hand from the tables, parts picked up, turned, mirrored and
// dropped, and the ledgers the choosers show.
#include <cmath>

#include "app/shell/shell.h"
#include "shell_layout_support.h"

namespace {

TEST_F(ShellLayoutEditTest, LayoutsAndPartsAddedByHandKeepTheLedgers) {
  // Out of range: the new layout goes first, for one sheet, and is shown.
  const TLayoutEdit inserted = shell.InsertLayout(7, 0);
  EXPECT_EQ(inserted.kind, TLayoutEdit::InsertLayout);
  EXPECT_EQ(inserted.layout, 0);
  ASSERT_NE(shell.ShownLayout(), nullptr);
  EXPECT_EQ(Shown().container_profile.Num, 1);
  EXPECT_EQ(shell.InsertLayout(0, 1).kind, TLayoutEdit::None);  // no such panel row

  EXPECT_EQ(shell.InsertProfile(0).profile, 0);
  // A part comes in at the panel's lower right corner.
  EXPECT_DOUBLE_EQ(Shown().profiles[0].GetBlock().Right, 1000);
  MoveAside(0);
  EXPECT_EQ(shell.InsertProfile(1).profile, 1);
  EXPECT_EQ(shell.InsertProfile(2).kind, TLayoutEdit::None);

  const TLayoutEdit quantity = shell.SetLayoutQuantity(0, 3);
  EXPECT_EQ(quantity.before, 1);
  EXPECT_EQ(quantity.after, 3);
  using Rows = std::vector<std::array<std::string, 3>>;
  EXPECT_EQ(shell.ProfileChooserRows(), (Rows{{"A", "20", "17"}, {"B", "2", "-1"}}));
  EXPECT_EQ(shell.RawPanelChooserRows(), (Rows{{"Sheet", "5", "2"}}));
  // The result's figures follow every edit: 3 sheets of 100 x 50 and 60 x 60
  // on 1000 x 500; A is short, B is not.
  EXPECT_EQ(shell.result.sheets_used, 3);
  EXPECT_EQ(shell.result.parts_placed, 6);
  ASSERT_EQ(shell.result.materials.size(), 1u);
  EXPECT_NEAR(shell.result.materials[0].Utilisation(), 8600.0 / 500000, 1e-12);
  ASSERT_EQ(shell.result.shortfall.parts.size(), 1u);
  EXPECT_EQ(shell.result.shortfall.parts[0].placed, 3);

  // Delete Profile needs a selection; it then takes the part off the ledger.
  EXPECT_EQ(shell.DeleteSelectedProfile().kind, TLayoutEdit::None);
  EXPECT_EQ(shell.PressOnLayout(TH_XPOINT{970, 55}).kind, TLayoutEdit::Select);  // on B alone
  const TLayoutEdit deleted = shell.DeleteSelectedProfile();
  EXPECT_EQ(deleted.kind, TLayoutEdit::DeleteProfile);
  EXPECT_EQ(Shown().profiles.length(), 1);
  EXPECT_EQ(shell.ProfileChooserRows()[1][2], "2");
  EXPECT_EQ(shell.result.parts_placed, 3);
  EXPECT_NEAR(shell.result.materials[0].Utilisation(), 5000.0 / 500000, 1e-12);
  EXPECT_EQ(shell.result.shortfall.parts.size(), 2u);

  // Deleting a layout shows the one that moved up, else the last, else none.
  shell.InsertLayout(1, 0);
  EXPECT_EQ(shell.env_var.m_cur_layout, 1);
  EXPECT_EQ(shell.DeleteLayout(0).layout, 0);
  EXPECT_EQ(shell.env_var.m_cur_layout, 0);
  EXPECT_EQ(shell.DeleteLayout(0).kind, TLayoutEdit::DeleteLayout);
  EXPECT_EQ(shell.ShownLayout(), nullptr);
  EXPECT_EQ(shell.DeleteLayout(0).kind, TLayoutEdit::None);
  EXPECT_FALSE(shell.SetAutoFillLayout(0));
  EXPECT_EQ(shell.env_var.m_index_auto_fill, -1);
}

TEST_F(ShellLayoutEditTest, APickedUpPartTurnsMirrorsAndDropsAsTheLastPart) {
  shell.InsertLayout(0, 0);
  shell.InsertProfile(0);
  MoveAside(0);  // A at 700..800 x 0..50
  shell.InsertProfile(1);
  const std::string a = Shown().profiles[0].GUID;
  const TH_XPOINT on_a{710, 25};
  EXPECT_EQ(shell.TurnPickedUp(1).kind, TLayoutEdit::None);  // nothing picked up
  EXPECT_EQ(shell.PressOnLayout(on_a).kind, TLayoutEdit::Select);
  EXPECT_EQ(shell.PressOnLayout(on_a).kind, TLayoutEdit::PickUp);
  EXPECT_EQ(shell.TurnPickedUp(PI / 4).kind, TLayoutEdit::Turn);
  shell.TurnPickedUp(PI / 4);
  EXPECT_EQ(shell.MirrorPickedUp().kind, TLayoutEdit::Mirror);

  const TLayoutEdit drop = shell.DropPickedUp(TH_XPOINT{410, 225}, false);
  EXPECT_EQ(drop.kind, TLayoutEdit::Drop);
  EXPECT_EQ(drop.profile, 0);
  ASSERT_EQ(Shown().profiles.length(), 2);
  // A is now last, turned upright about the pick-up point and moved.
  EXPECT_EQ(Shown().profiles[1].GUID, a);
  const TH_XRect box = Shown().profiles[1].GetBlock();
  EXPECT_NEAR(box.Right - box.Left, 50, 1e-9);
  EXPECT_NEAR(box.Bottom - box.Top, 100, 1e-9) << box.Top << " " << box.Bottom;
  EXPECT_EQ(Shown().numbers.Quantity(a), 1);
  EXPECT_FALSE(shell.env_var.m_layout_on_moving_profile);
  EXPECT_EQ(shell.env_var.m_layout_selected_profile_index, -1);
}

// A part the engine cannot place (here: one without an outline) goes back
// to its own place in the cutting order.
TEST_F(ShellLayoutEditTest, ARefusedDropLeavesTheLayoutAsItWas) {
  shell.InsertLayout(0, 0);
  shell.InsertProfile(0);
  MoveAside(0);
  shell.InsertProfile(1);
  const std::string a = Shown().profiles[0].GUID;
  const std::string b = Shown().profiles[1].GUID;
  TH_Env_var& v = shell.env_var;
  v.m_layout_selected_profile_index = 0;
  v.m_layout_on_moving_profile = true;
  v.m_layout_on_moving_entity = TH_Profile();

  const TLayoutEdit drop = shell.DropPickedUp(TH_XPOINT{400, 200}, true);
  EXPECT_EQ(drop.kind, TLayoutEdit::DropRefused);
  ASSERT_EQ(Shown().profiles.length(), 2);
  EXPECT_EQ(Shown().profiles[0].GUID, a);
  EXPECT_EQ(Shown().profiles[1].GUID, b);
  EXPECT_EQ(Shown().numbers.Quantity(a), 1);
  EXPECT_FALSE(v.m_layout_on_moving_profile);
}

}  // namespace
