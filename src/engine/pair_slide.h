// Pair sliding in stages: the one geometric move of the engine
// (TH_Project::Nest2Lines_Slide).
//
// The stationary layout is turned so that its edge points up from the edge's
// start p1, the moving layout so that its edge points down, with its end laid
// on p1 (the frame). From there the moving layout only ever shifts along the
// edge by an offset t. Its hold circle picks the stationary profiles that can
// touch it; the strip borders of the moving layout, and of those profiles
// within its x range, cut the plane into strips; in every strip both layouts
// give pieces. A fit check ends the slide when the widest solid part of the
// moving layout fits into no gap of the stationary one. The candidate offsets
// bring a boundary of one layout into contact with a boundary of the other at
// a strip border where a vertex lies; the lowest and the highest offset at
// which no strip's bands cross give the (at most two) results.
//
// Only the points that take part are turned while searching; the result
// layouts are turned whole, by the same transforms, when a place is found.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/layout.h"

#include "engine/slide_strips.h"

struct SlideScratch;

// Which holes a slide with holes takes as holes. A profile can lie in a hole
// only when its outline covers no more than the hole; a hole no profile of
// the other layout fits into is taken as solid, which leaves every place the
// same (up to the rounding of the strips it no longer cuts) and its elements
// out of the strips. 0 takes every hole as a hole.
struct SlideHoleUse {
  double moving_area = 0;  // the smallest outline among the moving layout's profiles: for the stationary holes
  double fixed_area = 0;   // the smallest outline among the stationary layout's profiles and the panel's
                           // defects: for the moving holes
};

// The turn of a layout about the start of one of its edges, kept with the
// edge's end points and the tolerance it was made for (compared bit for bit).
struct SlideEdgeTurn {
  bool set = false;
  std::uint64_t key[5] = {};
  double theta = 0;
  TH_XFORM turn;
  TH_XPOINT end{0, 0};  // the edge's start (stationary) or end (moving) turned
};

// The moving layout turned for its edge, before it is laid on a stationary
// edge: the same for every stationary edge it is slid along, so a caller that
// slides one moving edge along several stationary ones keeps it (one per
// moving layout and edge) and hands it to each slide, which fills it at the
// first use. Laying it on the edge is a shift, which keeps the order of the
// element ends' x, so their sort is kept as well.
struct SlideMovingTurn {
  bool built = false;
  bool sorted_usable = false;       // every end's x finite
  std::vector<TH_XPOINT> hold;      // per profile, its hold centre
  std::vector<SlideSeg> segs;
  std::vector<TH_XPOINT> ends;      // every element end, ascending x
  SlideEdgeTurn frame;              // r2
  double fixed_area = 0;            // the SlideHoleUse it was built for (its holes left out)
};

// The stationary layout turned for one of its edges: the same for every
// moving layout slid along that edge, so a caller that slides many moving
// layouts along one stationary edge keeps it and hands it to each slide,
// which refills it when the edge changes. The panel's outline and each
// profile (the owners) are turned when a slide first needs them; their
// elements come in blocks with the x range each block spans, so that a
// slide passes over the blocks that lie wholly outside its strips. The
// layout and edge are recognised by address: a keeper must not outlive
// them, nor be kept while the layout's outlines change.
//
// With holes, each profile's outline and each of its holes are kept apart
// (elements, blocks and sorted ends), with the room the hole offers, so that
// a slide may take a hole its moving layout cannot fit into as solid.
struct SlideStationaryTurn {
  struct Block {
    int begin, end;  // elements [begin, end), all of one contour group
    double lo, hi;   // their ends' x range (lo -inf, hi +inf where an x is not a number)
    double room;     // the room of the hole they belong to (HUGE_VAL: an outline, or the panel)
  };
  // The sorted end x of one contour group: a profile's outline, one of its
  // holes, or the whole panel.
  struct Run {
    double room = HUGE_VAL;  // as Block::room
    std::vector<double> ends;
    bool sorted = false;  // no end x is NaN, so ends is in order
    bool odd = false;     // some end x is not finite
  };
  const TH_Layout* layout = nullptr;  // what it was built for
  const TH_ATOM* edge = nullptr;
  bool container = false, nest = false;
  size_t profiles = 0;
  std::vector<TH_XPOINT> hold;       // per profile, its hold centre
  std::vector<char> built;           // per owner (0 the panel, k + 1 profile k)
  std::vector<std::vector<SlideSeg>> segs;  // per owner, its elements
  std::vector<std::vector<Block>> blocks;   // per owner
  std::vector<std::vector<Run>> runs;       // per owner, its contour groups' end x ascending
  std::vector<int> near;                    // the owners the last slide took elements from
  SlideEdgeTurn frame;                      // r1
};

class PairSlide {
 public:
  // holes: with be_nest_in_closed, the holes of either layout taken as solid.
  PairSlide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1, const TH_ATOM& p_atom1,
            const TH_ATOM& p_atom2, bool be_nest_in_closed, double tol, SlideHoleUse holes = {});
  // Adds none, one or two layouts to p_layouts_dest (by AddScheme).
  void Run(TH_Schemes& p_layouts_dest);
  // The search alone: the offsets of the results (lowest free first), their
  // number (0, 1 or 2) returned.
  int Find(double offsets[2]);
  // Find in two steps, for callers that look at the frame in between: false
  // when the two edges are never slid; then whether a stationary profile can
  // touch the moving layout (only those are looked at); then the search.
  bool Begin();
  bool Near(const TH_Profile& p) const;
  int Search(double offsets[2]);
  // The turned moving layout kept for this moving layout and edge (filled at the first search).
  void UseMovingTurn(SlideMovingTurn* turn) { turn_ = turn; }
  // The turned stationary layout kept for the stationary edges slid along (refilled when the edge changes).
  void UseStationaryTurn(SlideStationaryTurn* turn) { fixed_ = turn; }
  // The first fit check (under the moving layout's hold centre) of a slide
  // with a kept stationary turn, decided both ways after Begin: from the
  // sorted border runs (the return: 0 fails, 1 fits, -1 left to the merge) and
  // after merging every border (*merged). For tests.
  int HoldCheckBothWays(bool* merged);
  // The results at offsets found by an earlier Find of the same two layouts
  // and edges, added as Run adds them.
  void AddResults(const double* offsets, int count, TH_Schemes& p_layouts_dest);

 private:
  struct Frame {
    TH_XPOINT p1;   // start of the stationary edge: the pivot of the stationary layout
    double theta1;  // the stationary layout's turn about p1
    TH_XFORM r1;    // that turn
    TH_XFORM r2;    // the moving layout's turn about the start of its edge
    TH_XFORM lay;   // the move that lays the moving edge's end on p1
  };
  struct HoldCircle {
    TH_XPOINT origin{0, 0};
    double radius = 0;
  };

  // Frame.
  void MakeFrame();
  const SlideEdgeTurn& TurnAbout(SlideEdgeTurn& t, const TH_ATOM& a, bool moving) const;
  void FindHoldCircle();
  // Strip borders.
  bool GatherMovingBorders();
  bool GatherMovingBordersTurned();
  bool SetMovingRange();
  void BuildMovingTurn();
  void GatherStationaryBorders();
  void BuildStationaryTurn();
  void TurnOwner(size_t owner);
  void PickNearOwners();
  void GatherStationaryTurned();
  bool MergeStationaryBordersTurned();
  void FindStripRange();
  // Fit check.
  bool FitsWith(int j, const StripPiece* b, int nb) const;
  bool FitsUnderHoldCentre() const;
  enum class HoldCheck { kFails, kFits, kUnknown };
  HoldCheck HoldCheckFromRuns();
  bool HoldStripFromRuns(double& x1, double& x2) const;
  bool FitsInStrip(int j) const;
  bool FitsWhereLastFailed(int done, double x) const;
  // Whether a stationary hole (or any contour group) with this room stays a hole here.
  bool Counts(double room) const { return !(room < holes_.moving_area); }
  // Whether the moving layout's contour k of p stays (its outline always does).
  bool MovingCounts(const TH_Profile& p, int k) const;
  void Failed(int j) const;
  // Strip pieces.
  int BuildMovingPieces();
  const StripPiece* MovingStrip(int j) const;
  bool BuildStationaryPieces();
  // Candidate offsets.
  void CollectCandidateOffsets();
  void SortAndThinOffsets();
  // Free offsets.
  bool StripCrosses(int k, double t) const;
  bool IsFree(double t);
  bool FindLowAndHighFree(int& lo, int& hi);
  // Results.
  TH_Layout ResultAt(double t) const;

  const TH_Layout& layout1_;
  const TH_Layout& layout2_;
  const bool container_;
  const TH_ATOM& atom1_;
  const TH_ATOM& atom2_;
  const bool nest_;
  const double tol_;
  const SlideHoleUse holes_;
  const double l1_, l2_;  // the two edges' lengths
  SlideScratch& w_;       // this thread's working storage

  Frame frame_{};
  HoldCircle hold_;
  double reach_ = 0;         // hold radius of the stationary profiles that can touch the moving layout
  double xmin_ = 0, xmax_ = 0;  // the moving layout's x range in the frame
  const double* X_ = nullptr;   // the strip borders
  int strips_ = 0;
  int jlo_ = 0, jhi_ = 0;  // the strips whose pieces are built
  int hint_ = 0;           // the strip that crossed last
  SlideMovingTurn* turn_ = nullptr;
  SlideStationaryTurn* fixed_ = nullptr;
  bool near_picked_ = false;  // fixed_->near holds this search's owners
};
