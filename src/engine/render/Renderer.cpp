/*
 * Registers a renderer with the render system on enable and takes it out on disable or destroy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() { RenderSystem::Get().RemoveRenderer(this); }
void Renderer::OnDestroy() { RenderSystem::Get().RemoveRenderer(this); }

}  // namespace engine
