// A raw panel with the profiles placed on it, and ordered lists of layouts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/pieces.h"
#include "geometry/piecescutter.h"
#include "model/numbers.h"
#include "model/profile.h"

class TH_Layout : private TH_LiveCounter<LiveClass::Layout> {
 public:
  int seed_ID = -1;
  double area = 0;  // not copied by Copy
  double nest_power = 0;
  TH_numbers numbers;
  double Util = 0;
  TH_Profile container_profile;
  TH_Profiles profiles;
  double in_MaxClosedArea = 0;
  double in_MaxEmptyArea = 0;

  TH_Layout() = default;
  // A new layout made as a copy: everything copied but area, which is fresh (0).
  TH_Layout(const TH_Layout& other);
  // Copy: RemoveAll, then everything copied but area, which keeps its value.
  TH_Layout& operator=(const TH_Layout& other);
  TH_Layout(TH_Layout&&) noexcept = default;
  TH_Layout& operator=(TH_Layout&&) noexcept = default;
  ~TH_Layout() = default;

  void Copy(const TH_Layout& p_layout) { *this = p_layout; }
  void RemoveAll();
  void AddProfile(const TH_Profile& p_profile);
  void MergeLayout(const TH_Layout& p_layout);
  void ConvMatrix(const TH_XFORM& p_matrix);
  void Mirror();
  bool GetbCanMirror() const;
  void GetUtil();
  TH_XRect GetProfilesBlock(bool b_include_contain) const;
  // The same layout: same trimmed material and GUID of the panel, as many
  // profiles, check code sums within 0.00001, and the same ledger.
  bool compare(const TH_Layout& p_layout) const;
  // compare for a caller that compares one layout with many: the other
  // layout's CheckCodeSum is kept in *other_code_sum (NaN until it is needed),
  // and this layout's in *own_code_sum when that is given.
  bool compare(const TH_Layout& p_layout, double* other_code_sum, double* own_code_sum = nullptr) const;
  // Sum of the placed profiles' check codes, in their order.
  double CheckCodeSum() const;
  // Gathers strip borders around a hold circle; sets every placed profile's b_ignore.
  // tol is the tolerance of the run the layout belongs to, here and below.
  void GetAllPiecesCutter(double min_x, double max_x, const TH_XPOINT& m_hold_origin, double m_hold_redius,
                          bool b_Include_Container, TH_PiecesCutter& p_pieces_cutter, bool bReset,
                          bool b_include_in_closed, double tol);
  // The bands of strip x1..x2 that are not free (the profiles chosen by b_ignore).
  void GetAllPieces(const TH_XPOINT& m_hold_origin, double m_hold_redius, bool b_seed, double x1, double x2,
                    TH_Pieces& p_pieces, bool b_nest_in_closed, double tol) const;
  bool is_overlap(int index, double tol);
  int Get_profile_index_of_current_point(const TH_XPOINT& pt, double tol);
  TH_XPOINT Screen_pt_to_real_pt(double conv_rate, bool b_mirror, double mirror_y, int display_x, int display_y,
                                 double display_start_pt_x, double display_start_pt_y) const;
  double gen_hold_data(TH_XPOINT& p_origin) const;
  static int Xor_2_lines(const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_1Poly& p_poly1, double tol);
  void Dump(int intend, std::vector<std::string>& p_dumpstr) const;
};

// An ordered list of layouts. A slot owns its layout or is empty (empty slots
// occur only inside the filter and the seed filter).
class TH_Schemes : private TH_LiveCounter<LiveClass::Schemes> {
 public:
  double Util = 0;
  std::vector<std::unique_ptr<TH_Layout>> schemes;

  TH_Schemes() = default;
  TH_Schemes(const TH_Schemes& other);             // deep copy
  TH_Schemes& operator=(const TH_Schemes& other);  // Copy
  TH_Schemes(TH_Schemes&&) noexcept = default;
  TH_Schemes& operator=(TH_Schemes&&) noexcept = default;
  ~TH_Schemes() = default;

  int length() const { return static_cast<int>(schemes.size()); }
  // Cuts or extends the slots; new slots are empty.
  void set_length(int n) {
    ForgetCodeSums();
    schemes.resize(n < 0 ? 0 : static_cast<size_t>(n));
  }
  TH_Layout* operator[](int i) { return schemes[static_cast<size_t>(i)].get(); }
  const TH_Layout* operator[](int i) const { return schemes[static_cast<size_t>(i)].get(); }

  // While an object of this class lives, the list keeps the check code sum
  // of each of its layouts from the first comparison that needs it (or from
  // the layout's add), for the comparisons of later adds. Only for a stretch
  // in which the list changes by AddScheme and AddNewScheme alone: nothing
  // else adds, removes or reorders its layouts or changes one in place
  // meanwhile. (The list's own other changes forget the sums kept.)
  class TKeepCodeSums {
   public:
    explicit TKeepCodeSums(TH_Schemes& list);
    ~TKeepCodeSums();
    TKeepCodeSums(const TKeepCodeSums&) = delete;
    TKeepCodeSums& operator=(const TKeepCodeSums&) = delete;

   private:
    TH_Schemes& list_;
  };

  void Removeall();
  void AddNewScheme(const TH_Layout& p_scheme);
  void AddScheme(const TH_Layout& p_scheme);
  // The same for a layout the caller gives up: it is moved into the list
  // instead of copied, and what a copy would not carry over (area, the
  // transient flags) is reset as a copy resets it.
  void AddScheme(TH_Layout&& p_scheme);
  void AddPickupSolution(const TH_Layout& p_scheme);
  // The same as `times` calls of AddPickupSolution (times >= 1).
  void AddPickupSolution(const TH_Layout& p_scheme, int times);
  void Insert_Scheme_At(int m_index, const TH_Layout& p_scheme);
  void Delete_scheme_at(int m_index);
  void AppendSchemes(const TH_Schemes& p_schemes);
  void Copy(const TH_Schemes& p_schemes) { *this = p_schemes; }
  void Exchange(int index1, int index2);
  void GetUtil();
  void Get_used_profiles_and_panels_number(TH_numbers& p_profile_numbers, TH_numbers& p_rawpanel_numbers) const;
  void clear_empty_Layouts();
  void Filter_better_schemes(int limit_num, bool b_clean_the_same);

 private:
  // Position of the first layout that is the same as p_scheme, or -1;
  // *code then holds p_scheme's check code sum or NaN where none was needed.
  int FindSame(const TH_Layout& p_scheme, double* code) const;
  // Appends a layout whose check code sum is code (NaN: not known).
  void Append(std::unique_ptr<TH_Layout> layout, double code);
  void ForgetCodeSums() {
    if (kept_sums_) kept_sums_->clear();
  }

  // The sums kept under TKeepCodeSums, by position (NaN: not known yet);
  // never copied with the list.
  mutable std::optional<std::vector<double>> kept_sums_;
};
