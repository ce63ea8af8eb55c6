// Block definitions and block references (INSERT): a reference places the
// block's entities by its insertion point, scale (a negative one mirrors),
// rotation, extrusion and column/row array; references inside blocks nest to
// any depth. A block that inserts itself, and references that would expand
// beyond what is read, are refused before any work is done.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/numtext.h"
#include "dxf/dxf_emit.h"

namespace {

// Deeper nesting than this is taken for a fault of the drawing; no real
// drawing comes near it, and it bounds the reader's recursion.
constexpr int MAX_NESTING = 100;

struct InsertData {
  std::string name;
  TH_XPOINT at;
  double sx = 1, sy = 1, rotation = 0;  // rotation in degrees
  int columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
  double normal_z = 1;
};

InsertData ReadInsert(const DxfSource& source, const DxfEntity& e) {
  InsertData d;
  for (const DxfGroup& g : e.groups) {
    switch (g.code) {
      case 2: d.name = std::string(TrimDxf(g.value)); break;
      case 10: d.at.X = source.Real(g); break;
      case 20: d.at.Y = source.Real(g); break;
      case 41: d.sx = source.Real(g); break;
      case 42: d.sy = source.Real(g); break;
      case 50: d.rotation = source.Real(g); break;
      case 70: d.columns = std::max(1, source.Integer(g)); break;
      case 71: d.rows = std::max(1, source.Integer(g)); break;
      case 44: d.column_spacing = source.Real(g); break;
      case 45: d.row_spacing = source.Real(g); break;
      case 230: d.normal_z = source.Real(g); break;
      default: break;
    }
  }
  return d;
}

double Copies(const InsertData& d) { return static_cast<double>(d.columns) * static_cast<double>(d.rows); }

}  // namespace

std::string UpperName(std::string_view name) {
  std::string s(TrimDxf(name));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void DxfBlocks::Add(DxfBlock block) {
  const std::string key = UpperName(block.name);
  if (index_.count(key) != 0) return;  // the first definition of a name stands
  index_.emplace(key, blocks_.size());
  blocks_.push_back(std::move(block));
  weight_.push_back(-1);
}

const DxfBlock* DxfBlocks::Find(std::string_view name) const {
  const auto it = index_.find(UpperName(name));
  return it == index_.end() ? nullptr : &blocks_[it->second];
}

double DxfBlocks::Weight(const DxfSource& source, const DxfBlock& block) const {
  struct Walker {
    const DxfBlocks& blocks;
    const DxfSource& source;
    double Of(const DxfBlock& b, int depth) {
      const size_t i = static_cast<size_t>(&b - blocks.blocks_.data());
      double& w = blocks.weight_[i];
      if (w >= 0) return w;
      if (w == -2) source.Fail(b.line, "block '" + b.name + "' inserts itself");
      if (depth > MAX_NESTING) {
        source.Fail(b.line, "block references nested deeper than " + IntToStr(MAX_NESTING) + " levels");
      }
      w = -2;
      double sum = 0;
      for (const DxfEntity& e : b.entities) {
        if (e.type != "INSERT") {
          sum += 1;
          continue;
        }
        const InsertData d = ReadInsert(source, e);
        const DxfBlock* target = blocks.Find(d.name);
        // Every copy counts, even of a block without entities: placing it costs time.
        if (target != nullptr) sum += Copies(d) * std::max(1.0, Of(*target, depth + 1));
        sum = std::min(sum, 1e18);
      }
      w = sum;
      return w;
    }
  };
  Walker walker{*this, source};
  return walker.Of(block, 0);
}

void DxfEmitter::Insert(const DxfEntity& e, const DxfPlacement* where, const std::string& layer, int depth) {
  const InsertData d = ReadInsert(source_, e);
  const DxfBlock* block = blocks_.Find(d.name);
  if (block == nullptr) source_.Fail(e.line, "INSERT of block '" + d.name + "', which the drawing does not define");
  if (block->external) {
    source_.Fail(e.line, "block '" + d.name + "' is a reference to another drawing, which is not read");
  }
  if (d.sx == 0 || d.sy == 0) source_.Fail(e.line, "INSERT of block '" + d.name + "' with a scale of 0");
  if (std::find(expanding_.begin(), expanding_.end(), block) != expanding_.end()) {
    source_.Fail(e.line, "block '" + block->name + "' inserts itself");
  }
  if (depth >= MAX_NESTING) {
    source_.Fail(e.line, "block references nested deeper than " + IntToStr(MAX_NESTING) + " levels");
  }
  if (where == nullptr) {
    // The whole expansion of this reference, counted before any of it is read.
    planned_ += Copies(d) * std::max(1.0, blocks_.Weight(source_, *block));
    if (planned_ > static_cast<double>(max_elements_)) {
      source_.Fail(e.line, "the block references expand to more than " +
                               IntToStr(static_cast<long long>(max_elements_)) + " entities, which is more than is read");
    }
  }

  // Block coordinates to the drawing: less the base point, scaled, moved to
  // its place in the array, rotated, moved to the insertion point, mirrored
  // when seen from below, then placed as the reference itself is.
  const double rad = d.rotation * PI / 180;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const DxfAffine parent = where != nullptr ? where->m : DxfAffine();
  const DxfAffine flip = d.normal_z < 0 ? DxfAffine{-1, 0, 0, 0, 1, 0} : DxfAffine();
  DxfPlacement placement;
  placement.layer = layer;
  expanding_.push_back(block);
  // Curves make many elements from one entity: once the first copy is read,
  // the elements of all copies are known before the others are fitted.
  const size_t before = out_.atoms.size();
  const double copies = static_cast<double>(d.rows) * static_cast<double>(d.columns);
  bool first_copy_only = true;
  for (int row = 0; row < d.rows; ++row) {
    for (int column = 0; column < d.columns; ++column) {
      if ((row > 0 || column > 0) && first_copy_only &&
          static_cast<double>(before) + copies * static_cast<double>(out_.atoms.size() - before) >
              static_cast<double>(max_elements_)) {
        source_.Fail(e.line, "the drawing expands to more than " + IntToStr(static_cast<long long>(max_elements_)) +
                                 " elements, which is more than is read");
      }
      if (row > 0 || column > 0) first_copy_only = false;
      // p -> R (S (p - base) + offset) + at
      const double ox = column * d.column_spacing, oy = row * d.row_spacing;
      DxfAffine local;
      local.a = cs * d.sx;
      local.b = -sn * d.sy;
      local.d = sn * d.sx;
      local.e = cs * d.sy;
      const double tx = -d.sx * block->base.X + ox, ty = -d.sy * block->base.Y + oy;
      local.c = cs * tx - sn * ty + d.at.X;
      local.f = sn * tx + cs * ty + d.at.Y;
      placement.m = parent.After(flip.After(local));
      for (const DxfEntity& inner : block->entities) Entity(inner, &placement, depth + 1);
    }
  }
  expanding_.pop_back();
}
