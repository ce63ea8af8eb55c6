// What one edit of the Layouts tab changed in the result: a small value an
// undo stack can keep. Layouts and their parts are named by index into the
// result and into the layout's list of placed parts.
#pragma once

#include <string>

#include "geometry/pubdata.h"

struct TLayoutEdit {
  enum Kind {
    None,           // nothing changed (no layout, nothing picked up, index out of range)
    Select,         // a part was selected (profile = -1: the selection was cleared)
    PickUp,         // the selected part was picked up
    Turn,           // the picked-up part turned by `angle`
    Mirror,         // the picked-up part's mirror switched
    Drop,           // the picked-up part was placed anew (it is now the layout's last part)
    DropRefused,    // the drop or keyboard edit did not fit: the layout is as before
    DeleteProfile,  // a placed part left the layout
    InsertProfile,  // a part was added at the layout's end
    InsertLayout,   // an empty layout was inserted at `layout`
    DeleteLayout,   // the layout at `layout` was deleted
    LayoutQuantity, // the layout's sheet count went from `before` to `after`
    Nudge,          // the selected part moved by the keys
    TurnSelected    // the selected part turned by `angle` about the middle of its box
  };
  Kind kind = None;
  int layout = -1;
  int profile = -1;
  double angle = 0;
  int before = 0;
  int after = 0;
  std::string failure;  // an engine error's text (a refused drop)
  // Why an edit was refused (DropRefused), or what is wrong with a part
  // placed where it was dropped (Drop without anchoring); "" when nothing is.
  std::string reason;
};

// The mirror about the vertical line x = x0: how a picked-up part turns over
// about its pick point (the drop and the view's ghost use the same).
TH_XFORM MirrorAboutX(double x0);
