/*
 * Keeps a renderer listed with the RenderSystem while it is enabled, removing it on disable and
 * again on destruction.
 */
#include "engine/Renderer.h"

#include "engine/Engine.h"
#include "engine/RenderSystem.h"

namespace engine {

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() { RenderSystem::Get().RemoveRenderer(this); }
void Renderer::OnDestroy() { RenderSystem::Get().RemoveRenderer(this); }

}  // namespace engine
