/*
 * Makes the label's fields and its SetText operation available by name.
 */
#include "engine/ui/Text.h"

#include "engine/data/Registry.h"

using engine::Text;
PUMPWICK_COMPONENT(Text, [](auto& c) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .op("SetText", &Text::SetText);
});
