/*
 * Draws the camera picture through the grid material, copying the public fields into it before
 * each draw, so a changed field shows in the next picture. Update flips the blink count that goes
 * along with them.
 */
#include "screens/GridEffect.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/Material.h"

namespace orbit {

void GridEffect::Update() {
  // From 0 the count runs 1, 0, 1 and so on; with flashing at any other value it stays where it
  // is.
  if (flashing == 1) flashcount = 1 - flashcount;
}

void GridEffect::OnRenderImage(engine::RenderTarget* source, engine::RenderTarget* destination) {
  engine::RenderSystem& render = gameObject()->engine().GetSystem<engine::RenderSystem>();
  if (engine::Material* mat = material.get()) {
    mat->SetFloat("_Amount", amount);
    mat->SetInt("_GridType", gridtype);
    mat->SetColor("_GridColor", gridcolor);
    mat->SetInt("_Xstep", xstep);
    mat->SetInt("_Ystep", ystep);
    mat->SetInt("_Xoffset", xoffset);
    mat->SetInt("_Yoffset", yoffset);
    mat->SetFloat("_Xmin", xmin);
    mat->SetFloat("_Xmax", xmax);
    mat->SetFloat("_Ymin", ymin);
    mat->SetFloat("_Ymax", ymax);
    mat->SetInt("_Flasing", flashing);
    mat->SetInt("_Flashcount", flashcount);
  }
  // Runs without a material too, since this pass always asks for the picture and must fill the
  // destination.
  render.Blit(*source, *destination, material.get());
}

}  // namespace orbit
