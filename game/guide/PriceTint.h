#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/guide/GymCatalog.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// On an open upgrade panel, a row the wallet cannot cover shows its price in red and its
// button dimmed; a press still goes through to the row, which offers more money.
class PriceTint : public engine::Component {
public:
    engine::Color shortPrice{235, 60, 50, 255};
    float shortButtonShade = 0.7f;  // the button's colour times this
    int framesPerLook = 6;

    void Start() override;
    void Update() override;

private:
    // A row's price and button as the scene made them, to return to once affordable.
    struct Row {
        engine::Ref<engine::Text> price;
        engine::Ref<engine::Image> button;
        engine::Color priceColour;
        engine::Color buttonColour;
        bool tinted = false;
    };

    Row* RowOf(const engine::Button& button);
    void Tint(Row& row, bool shortOfMoney) const;

    GymCatalog catalog_;
    std::vector<Row> rows_;
    int frame_ = 0;
};
