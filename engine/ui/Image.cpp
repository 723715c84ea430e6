/*
 * Lists each image with the world's UiService, whose hit test lets it cover pointer areas.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiService.h"

namespace engine {

// Only this setter clamps (1.5 becomes 1); a direct write to the field does not.
void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Awake() {
    // Added whatever raycastTarget says, because the flag is read at each hit test.
    world().GetService<UiService>().Add(this);
}

void Image::OnDestroy() {
    if (UiService* ui = world().FindService<UiService>()) {
        ui->Remove(this);
    }
}

}  // namespace engine

using engine::Image;
PUMPWICK_COMPONENT(Image, [](auto& c) {
    c.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("picture", &Image::picture)
        .field("rotation", &Image::rotation)
        .field("raycastTarget", &Image::raycastTarget)
        .op("SetFillAmount", &Image::SetFillAmount);
});
