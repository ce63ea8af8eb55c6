#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "base/numtext.h"
#include "engine/layout.h"

namespace {
int Saturated(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Placed area per bounding-box area, per placed profile.
double PackingDensity(const TH_Layout& l) {
  double a = 0;
  for (const TH_Profile& p : l.profiles.profiles) a += p.Area;
  const TH_XRect b = l.GetProfilesBlock(false);
  const double w = std::fabs(b.Right - b.Left);
  const double h = std::fabs(b.Bottom - b.Top);
  return a / (w * h) / l.profiles.length();
}

// The panel GUID, then quantity and GUID of every ledger entry in ledger order.
std::string LedgerKey(const TH_Layout& l) {
  std::string key = l.container_profile.GUID;
  for (const TH_ID_QTY& e : l.numbers.guids_qty) {
    key += IntToStr(e.quanity);
    key += e.GUID;
  }
  return key;
}
}  // namespace

TH_Schemes::TH_Schemes(const TH_Schemes& other) : TH_LiveCounter(other) { *this = other; }

TH_Schemes& TH_Schemes::operator=(const TH_Schemes& other) {
  if (this == &other) return *this;
  Removeall();
  AppendSchemes(other);
  Util = other.Util;
  return *this;
}

TH_Schemes::TKeepCodeSums::TKeepCodeSums(TH_Schemes& list) : list_(list) { list_.kept_sums_.emplace(); }

TH_Schemes::TKeepCodeSums::~TKeepCodeSums() { list_.kept_sums_.reset(); }

void TH_Schemes::Removeall() {
  ForgetCodeSums();
  schemes.clear();
}

void TH_Schemes::Append(std::unique_ptr<TH_Layout> layout, double code) {
  schemes.push_back(std::move(layout));
  if (!kept_sums_) return;
  kept_sums_->resize(schemes.size() - 1, std::numeric_limits<double>::quiet_NaN());
  kept_sums_->push_back(code);
}

void TH_Schemes::AddNewScheme(const TH_Layout& p_scheme) {
  Append(std::make_unique<TH_Layout>(p_scheme), std::numeric_limits<double>::quiet_NaN());
}

int TH_Schemes::FindSame(const TH_Layout& p_scheme, double* code) const {
  // The check code sum of p_scheme is the same for every comparison.
  *code = std::numeric_limits<double>::quiet_NaN();
  if (kept_sums_ && kept_sums_->size() < schemes.size()) {
    kept_sums_->resize(schemes.size(), std::numeric_limits<double>::quiet_NaN());
  }
  for (size_t i = 0; i < schemes.size(); ++i) {
    double* own = kept_sums_ ? &(*kept_sums_)[i] : nullptr;
    if (schemes[i] && schemes[i]->compare(p_scheme, code, own)) return static_cast<int>(i);
  }
  return -1;
}

void TH_Schemes::AddScheme(const TH_Layout& p_scheme) {
  double code;
  if (FindSame(p_scheme, &code) < 0) Append(std::make_unique<TH_Layout>(p_scheme), code);
}

void TH_Schemes::AddScheme(TH_Layout&& p_scheme) {
  double code;
  if (FindSame(p_scheme, &code) >= 0) return;
  p_scheme.area = 0;
  p_scheme.in_MaxClosedArea = 0;
  p_scheme.in_MaxEmptyArea = 0;
  p_scheme.container_profile.b_ignore = false;
  for (TH_Profile& p : p_scheme.profiles.profiles) p.b_ignore = false;
  p_scheme.numbers.PutInOrder();  // as a copy puts the ledger
  Append(std::make_unique<TH_Layout>(std::move(p_scheme)), code);
}

void TH_Schemes::AddPickupSolution(const TH_Layout& p_scheme) { AddPickupSolution(p_scheme, 1); }

void TH_Schemes::AddPickupSolution(const TH_Layout& p_scheme, int times) {
  double code;
  int i = FindSame(p_scheme, &code);
  if (i < 0) {
    i = length();
    Append(std::make_unique<TH_Layout>(p_scheme), code);
    --times;
  }
  schemes[static_cast<size_t>(i)]->container_profile.Num += times;
}

void TH_Schemes::Insert_Scheme_At(int m_index, const TH_Layout& p_scheme) {
  if (m_index < 0 || m_index > length()) return;
  ForgetCodeSums();
  schemes.insert(schemes.begin() + m_index, std::make_unique<TH_Layout>(p_scheme));
}

void TH_Schemes::Delete_scheme_at(int m_index) {
  if (m_index < 0 || m_index >= length()) return;
  ForgetCodeSums();
  schemes.erase(schemes.begin() + m_index);
}

void TH_Schemes::AppendSchemes(const TH_Schemes& p_schemes) {
  const int n = p_schemes.length();  // fixed first: appending a list to itself doubles it once
  for (int i = 0; i < n; ++i) {
    const TH_Layout* l = p_schemes[i];
    if (l) AddNewScheme(*l);
  }
}

void TH_Schemes::Exchange(int index1, int index2) {
  ForgetCodeSums();
  std::swap(schemes[static_cast<size_t>(index1)], schemes[static_cast<size_t>(index2)]);
}

void TH_Schemes::GetUtil() {
  double placed = 0;
  double panels = 0;
  for (const auto& s : schemes) {
    if (!s) continue;
    for (const TH_Profile& p : s->profiles.profiles) placed += p.Area;
    panels += s->container_profile.Area;
  }
  Util = panels != 0 ? placed / panels : 0.0;
}

void TH_Schemes::Get_used_profiles_and_panels_number(TH_numbers& p_profile_numbers,
                                                      TH_numbers& p_rawpanel_numbers) const {
  if (schemes.empty()) return;
  p_profile_numbers.RemoveAll();
  p_rawpanel_numbers.RemoveAll();
  for (const auto& s : schemes) {
    if (!s) continue;
    // The layout's ledger k times over (once per panel it stands for); the
    // counts stop at the ends of the integer range.
    const int k = s->container_profile.Num;
    for (const TH_ID_QTY& e : s->numbers.guids_qty) {
      if (k <= 0) break;
      TH_ID_QTY& n = p_profile_numbers.find_node(e.GUID);
      n.quanity = Saturated(static_cast<long long>(n.quanity) + static_cast<long long>(e.quanity) * k);
    }
    TH_ID_QTY& panel = p_rawpanel_numbers.find_node(s->container_profile.GUID);
    panel.quanity = Saturated(static_cast<long long>(panel.quanity) + k);
  }
}

void TH_Schemes::clear_empty_Layouts() {
  ForgetCodeSums();
  size_t i = 0;
  while (i < schemes.size()) {
    if (!schemes[i] || schemes[i]->profiles.length() == 0) {
      schemes.erase(schemes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void TH_Schemes::Filter_better_schemes(int limit_num, bool b_clean_the_same) {
  ForgetCodeSums();
  if (schemes.empty()) return;
  const int n = length();

  // 1. Pairwise pass: rank within a panel, drop dominated sets of profiles.
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      std::unique_ptr<TH_Layout>& si = schemes[static_cast<size_t>(i)];
      std::unique_ptr<TH_Layout>& sj = schemes[static_cast<size_t>(j)];
      if (!si && sj) {
        std::swap(si, sj);
        continue;
      }
      if (!sj) continue;
      TH_Layout& P = *si;
      TH_Layout& Q = *sj;
      const std::string& gp = P.container_profile.GUID;
      const std::string& gq = Q.container_profile.GUID;
      if (gp > gq) {
        std::swap(si, sj);
        continue;
      }
      if (gp < gq) continue;
      if (P.numbers.compare(Q.numbers)) {
        const double dP = PackingDensity(P);
        const double dQ = PackingDensity(Q);
        if (std::fabs(dP - dQ) / dQ < 0.01) {
          if (P.nest_power < Q.nest_power) std::swap(si, sj);
        } else if (dP < dQ) {
          std::swap(si, sj);
        }
        if (b_clean_the_same) sj.reset();
        continue;
      }
      if (P.numbers.bSubset(Q.numbers)) {  // P is dominated by Q
        si.reset();
        std::swap(si, sj);
        continue;
      }
      if (P.numbers.bSupperset(Q.numbers)) {  // Q is dominated by P
        sj.reset();
        continue;
      }
    }
  }

  // 2. Compaction: the layouts to the front, in their order.
  for (int i = 0; i < n; ++i) {
    if (schemes[static_cast<size_t>(i)]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (schemes[static_cast<size_t>(j)]) {
        std::swap(schemes[static_cast<size_t>(i)], schemes[static_cast<size_t>(j)]);
        break;
      }
    }
  }

  // 3. At most limit_num layouts per panel and set of profiles (the first one
  //    is taken without being counted).
  //    The layouts kept are moved, not copied: the moving AddScheme resets
  //    what a copy resets, and a copy of such a layout is the same again.
  TH_Schemes kept;
  TH_numbers counts;
  if (schemes[0]) kept.AddScheme(std::move(*schemes[0]));
  for (int i = 1; i < n; ++i) {
    TH_Layout* l = schemes[static_cast<size_t>(i)].get();
    if (!l) continue;
    TH_ID_QTY& c = counts.find_node(LedgerKey(*l));
    if (c.quanity < limit_num) {
      kept.AddScheme(std::move(*l));
      ++c.quanity;
    }
  }
  schemes = std::move(kept.schemes);
  Util = kept.Util;  // as a copy of the new list sets it

  // 4. Cut-off: position 5 * limit_num - 1 goes until 5 * limit_num remain,
  //    so the last layout of the list survives. (A limit below 1 has no
  //    such position; the list is then left as it is rather than looping.)
  if (!b_clean_the_same && limit_num >= 1) {
    const int cap = 5 * limit_num;
    while (length() > cap) Delete_scheme_at(cap - 1);
  }
}
