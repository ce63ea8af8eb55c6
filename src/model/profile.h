// A part to be cut or a raw panel to cut it from, and an owning list of them.
#pragma once

#include <string>
#include <vector>

#include "base/livecount.h"
#include "geometry/piecescutter.h"
#include "geometry/poly.h"
#include "model/rotation_rule.h"


class TH_Profile : private TH_LiveCounter<LiveClass::Profile> {
 public:
  bool b_sheet = true;
  std::string GUID;
  int Num = 0;
  std::string Name;
  std::string comment;
  int prority = 0;
  std::string Material_type;
  double cost = 0;
  double Area = 0;
  TH_XFORM my_matrix;
  bool bCanMirror = true;
  // The turns this part may be cut at; job_default takes the run's rule.
  TRotationRule rotation_rule = TRotationRule::job_default;
  double band_width = 0;
  double grinding_width = 0;
  std::string SourceFile;
  // Layers of the source drawing the user unticked (not read).
  std::vector<std::string> dxf_skip_layers;
  TH_1Polys lines_set;
  TH_XPOINT hold_origin{BIG_NUMBER, BIG_NUMBER};
  double hold_radius = BIG_NUMBER;
  int no_found_range = 0;
  TH_1Poly block_profile;
  bool b_ignore = false;  // transient: not copied by Copy, not reset by RemoveAll
  int be_overlap = 0;

  TH_Profile() = default;
  // A new profile made as a copy: every field copied but b_ignore, which is fresh (false).
  TH_Profile(const TH_Profile& other);
  // Copy: every field copied but b_ignore, which keeps its value.
  TH_Profile& operator=(const TH_Profile& other);
  TH_Profile(TH_Profile&&) noexcept = default;
  TH_Profile& operator=(TH_Profile&&) noexcept = default;
  ~TH_Profile() = default;

  void Copy(const TH_Profile& source) { *this = source; }
  void RemoveAll();
  // Even-odd area over the vertical strips of all contours (borders closer
  // than tol merged); stored in Area.
  double GetArea(double tol);
  TH_XRect GetBlock() const;
  double GetJiaoYanCode() const;
  // GUID := check code (in the general form with decimal_separator) "_"
  // material "_" source file.
  void Gen_GUID(char decimal_separator);
  void Gen_hold_data();
  // Reflects in x = 0. Each contour is reversed as it is reflected, so it
  // keeps its turning sense (the material stays on the right of travel).
  void Mirror();
  void ConvMatrix(const TH_XFORM& p_matrix);
  void Reverse();
  void Dump(int intend, std::vector<std::string>& lines) const;
  void GetProfilePiecesCutter(double min_x, double max_x, TH_PiecesCutter& p_pieces_cutter, bool bReset,
                              int index_get, double tol) const;
};

class TH_Profiles : private TH_LiveCounter<LiveClass::Profiles> {
 public:
  std::vector<TH_Profile> profiles;

  TH_Profiles() = default;
  TH_Profiles(const TH_Profiles&) = default;  // every entry a fresh copy
  // Copy: RemoveAll, then Add of every entry (fresh copies, b_ignore false).
  TH_Profiles& operator=(const TH_Profiles& source);
  TH_Profiles(TH_Profiles&&) noexcept = default;
  TH_Profiles& operator=(TH_Profiles&&) noexcept = default;
  ~TH_Profiles() = default;

  int length() const { return static_cast<int>(profiles.size()); }
  void set_length(int n) { profiles.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  TH_Profile& operator[](int i) { return profiles[static_cast<size_t>(i)]; }
  const TH_Profile& operator[](int i) const { return profiles[static_cast<size_t>(i)]; }

  void RemoveAll() { profiles.clear(); }
  void Add(const TH_Profile& profile);
  void DeleteAt(int index);  // ignores invalid indexes
  void Copy(const TH_Profiles& source) { *this = source; }
  double GetArea(double tol);
  TH_Profile* Get_with_guid(const std::string& m_guid);
  const TH_Profile* Get_with_guid(const std::string& m_guid) const;
  void Dump(int, std::vector<std::string>&) const {}
};
