// The DXF reader's geometry: entities turned into contour elements, placed by
// the block references they come from.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dxf/dxf_groups.h"
#include "geometry/curvefit.h"


// x' = a x + b y + c, y' = d x + e y + f.
struct DxfAffine {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  TH_XPOINT Map(const TH_XPOINT& p) const { return {a * p.X + b * p.Y + c, d * p.X + e * p.Y + f}; }
  TH_XPOINT MapVector(const TH_XPOINT& v) const { return {a * v.X + b * v.Y, d * v.X + e * v.Y}; }
  double Det() const { return a * e - b * d; }
  // this after inner: x -> this(inner(x)).
  DxfAffine After(const DxfAffine& inner) const;
  // A rotation and a uniform scale, possibly mirrored: circles stay circles.
  bool IsSimilarity() const;
};

// Where the entities of a block go: the transform into the drawing and the
// layer of the reference (for the block's entities on layer "0").
struct DxfPlacement {
  DxfAffine m;
  std::string layer;
};

// One block definition: its base point and entities.
struct DxfBlock {
  std::string name;
  TH_XPOINT base;
  size_t line = 0;
  bool external = false;  // an external reference: its entities are in another file
  size_t section = 0;     // which BLOCKS section of the file defines it
  std::vector<DxfEntity> entities;
};

// The drawing's block definitions by name (case-insensitive).
class DxfBlocks {
 public:
  void Add(DxfBlock block);
  const DxfBlock* Find(std::string_view name) const;
  const std::vector<DxfBlock>& All() const { return blocks_; }
  // Number of plain entities the block stands for, its references and arrays
  // expanded; a block that inserts itself (directly or not) is refused.
  double Weight(const DxfSource& source, const DxfBlock& block) const;

 private:
  std::vector<DxfBlock> blocks_;
  std::unordered_map<std::string, size_t> index_;
  mutable std::vector<double> weight_;  // memo; -1 unknown, -2 being computed
};

std::string UpperName(std::string_view name);

class DxfEmitter {
 public:
  // Reads at most max_elements elements (see TDxfReadSettings).
  DxfEmitter(const DxfSource& source, const DxfBlocks& blocks, TH_1Poly& out, size_t max_elements)
      : source_(source), blocks_(blocks), out_(out), max_elements_(max_elements) {}

  // An entity of the ENTITIES section, or of a block read in its own
  // coordinates: the layer carries over from the entity before.
  void TopLevel(const DxfEntity& e);

  // What was not read, for the message about a drawing without geometry.
  std::string NotRead() const;

  // The elements each block reference of the drawing itself placed
  // (elements first to end), and the name of its block.
  struct PlacedBlock {
    size_t first = 0, end = 0;
    std::string name;
  };
  const std::vector<PlacedBlock>& PlacedBlocks() const { return placed_; }
  // Entities met, read or not, by layer (within block references, those
  // on layer "0" by the reference's layer).
  const std::map<std::string, int>& LayerEntities() const { return layer_entities_; }

 private:
  void Entity(const DxfEntity& e, const DxfPlacement* where, int depth);
  std::string LayerOf(const DxfEntity& e, const DxfPlacement* where);

  void Polyline(const DxfEntity& e, const DxfPlacement* where, const std::string& layer);
  void ArcOrCircle(const DxfEntity& e, const DxfPlacement* where, const std::string& layer);
  void Ellipse(const DxfEntity& e, const DxfPlacement* where, const std::string& layer);
  void Spline(const DxfEntity& e, const DxfPlacement* where, const std::string& layer);
  void Insert(const DxfEntity& e, const DxfPlacement* where, const std::string& layer, int depth);

  // Elements in the entity's coordinates, mapped by `where` (none: as they stand).
  void Line(const TH_XPOINT& p1, const TH_XPOINT& p2, const DxfPlacement* where, const std::string& layer);
  void Bulge(const TH_XPOINT& p1, const TH_XPOINT& p2, double bulge, const DxfPlacement* where,
             const std::string& layer);
  // An arc of centre c and radius r from angle a, turning by sweep (radians,
  // counter-clockwise when positive).
  void Arc(const TH_XPOINT& c, double r, double a, double sweep, const DxfPlacement* where,
           const std::string& layer);
  void Curve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& corners,
             const DxfPlacement* where, const std::string& layer, size_t line);

  // A curve in a block is fitted once for each way the block is turned,
  // scaled and layered; every other place of it (the copies of an array, the
  // same block inserted elsewhere) differs by a translation only and takes
  // the fitted elements moved. Fitting is by far the dearest part of reading
  // a curve, and the copies come out alike. False when the curve has not
  // been fitted in this form yet.
  bool PlaceFittedCurve(const DxfEntity& e, const DxfPlacement& where, const std::string& layer);
  void KeepFittedCurve(const DxfEntity& e, const DxfPlacement& where, const std::string& layer, size_t first);

  // The elements added since `first` are finite and within range, and the
  // drawing is still within its size; else the entity at `line` is refused.
  void CheckAdded(size_t first, size_t line);
  void Skipped(std::string_view type) { ++skipped_[std::string(type)]; }

  const DxfSource& source_;
  const DxfBlocks& blocks_;
  TH_1Poly& out_;
  size_t max_elements_;
  std::string layer_;  // the layer of the last entity read; not reset between entities
  std::vector<const DxfBlock*> expanding_;  // the block references being expanded
  double planned_ = 0;  // plain entities the references read so far stand for
  std::map<std::string, int> skipped_;
  std::vector<PlacedBlock> placed_;
  std::map<std::string, int> layer_entities_;
  std::map<std::string, int> empty_;

  struct CurveForm {
    const DxfEntity* entity = nullptr;
    std::array<std::uint64_t, 4> linear{};  // the bits of the placement's a, b, d, e
    std::string layer;
    auto operator<=>(const CurveForm&) const = default;
  };
  struct FittedCurve {
    double c = 0, f = 0;          // the translation it was fitted at
    size_t first = 0, count = 0;  // its elements in out_, which only grows while reading
  };
  static CurveForm FormOf(const DxfEntity& e, const DxfPlacement& where, const std::string& layer);
  std::map<CurveForm, FittedCurve> fitted_;
};
