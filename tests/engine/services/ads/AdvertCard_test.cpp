/*
 * Checks the card's layout arithmetic for portrait, landscape and very small screens, without an
 * engine or a renderer.
 */
#include "engine/services/ads/internal/AdvertCard.h"

#include <gtest/gtest.h>

#include <utility>

using engine::AdvertCard;
using engine::Rect;

namespace {

TEST(AdvertCard, ControlsSitInsideTheScreenApart) {
  for (auto [w, hgt] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1280, 720}, std::pair{180, 320}}) {
    AdvertCard::Layout l = AdvertCard::LayoutFor(float(w), float(hgt));
    for (Rect r : {l.close, l.skip}) {
      EXPECT_GE(r.x, 0.f) << w << "x" << hgt;
      EXPECT_GE(r.y, 0.f);
      EXPECT_LE(r.x + r.width, float(w));
      EXPECT_LE(r.y + r.height, float(hgt));
      // y grows upwards, so this is the top edge: on a screen 320 high it has to lie above 256.
      EXPECT_GT(r.y + r.height, float(hgt) * 0.8f) << "in the top band";
    }
    EXPECT_LT(l.skip.x + l.skip.width, l.close.x) << "skip and close never overlap";
  }
}

}  // namespace
