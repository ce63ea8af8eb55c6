/*
 * Returns one shared, read-only caption list, built at the first call.
 */
#include "base/captions.h"

const TH_Caption_List& ModelCaptions() {
  static const TH_Caption_List captions;
  return captions;
}
