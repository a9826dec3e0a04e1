#pragma once
// A grid laid over the camera picture through a material set in the scene. Not a BaseEffect:
// there is no shader field and no support check; without a material the picture is copied.
// While flashing is 1 flashcount flips every frame, so the grid blinks.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
}

namespace orbit {

class GridEffect : public engine::Component {
  ENGINE_COMPONENT(GridEffect)
 public:
  std::shared_ptr<engine::Material> material;
  float amount = 1;
  int32_t gridtype = 1;
  engine::Color gridcolor = {0, 0, 0, 1};
  int32_t xstep = 2;
  int32_t ystep = 2;
  int32_t xoffset = 0;
  int32_t yoffset = 0;
  float xmin = 0;
  float xmax = 1;
  float ymin = 0;
  float ymax = 1;
  int32_t flashing = 0;
  int32_t flashcount = 0;

  float Amount() const { return amount; }
  void Amount(float v) { amount = v; }
  int32_t GridType() const { return gridtype; }
  void GridType(int32_t v) { gridtype = v; }
  engine::Color GridColor() const { return gridcolor; }
  void GridColor(engine::Color v) { gridcolor = v; }
  int32_t Xstep() const { return xstep; }
  void Xstep(int32_t v) { xstep = v; }
  int32_t Ystep() const { return ystep; }
  void Ystep(int32_t v) { ystep = v; }
  int32_t Xoffset() const { return xoffset; }
  void Xoffset(int32_t v) { xoffset = v; }
  int32_t Yoffset() const { return yoffset; }
  void Yoffset(int32_t v) { yoffset = v; }
  float Xmin() const { return xmin; }
  void Xmin(float v) { xmin = v; }
  float Xmax() const { return xmax; }
  void Xmax(float v) { xmax = v; }
  float Ymin() const { return ymin; }
  void Ymin(float v) { ymin = v; }
  float Ymax() const { return ymax; }
  void Ymax(float v) { ymax = v; }
  int32_t Flasing() const { return flashing; }
  void Flasing(int32_t v) { flashing = v; }
  int32_t Flashcount() const { return flashcount; }
  void Flashcount(int32_t v) { flashcount = v; }

  void Update() override;
  bool WantsRenderImage() const override { return true; }
  void OnRenderImage(engine::RenderTarget* source, engine::RenderTarget* destination) override;
};

}  // namespace orbit
