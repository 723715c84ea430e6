/*
 * Registers MeshRenderer with its shape, colour, shadow and texture settings as fields under their
 * member names; unlike Animator, it registers no operations.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/data/Registry.h"

using engine::MeshRenderer;
PUMPWICK_COMPONENT(MeshRenderer, [](auto& c) {
    c.field("primitive", &MeshRenderer::primitive)
        .field("size", &MeshRenderer::size)
        .field("center", &MeshRenderer::center)
        .field("color", &MeshRenderer::color)
        .field("castShadow", &MeshRenderer::castShadow)
        .field("texture", &MeshRenderer::texture)
        .field("textureScale", &MeshRenderer::textureScale)
        .field("textureOffset", &MeshRenderer::textureOffset);
});
