/*
 * Recolours the price and button of upgrade and hire rows according to the wallet. Every few
 * frames Update reads those items, skips the ones whose panel is closed, and hands the rest to
 * RowOf, which remembers the scene's colours, and to Tint, which applies or restores them.
 */
#include "game/guide/PriceTint.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"

namespace {

// Scales the three colour channels and keeps alpha: 200 at 0.7 becomes 140. The clamp stops a
// factor above 1 from overflowing the byte.
engine::Color Shaded(engine::Color colour, float factor) {
    auto channel = [factor](uint8_t value) {
        return static_cast<uint8_t>(std::clamp(static_cast<float>(value) * factor, 0.0f, 255.0f));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

}  // namespace

void PriceTint::Start() {
    catalog_.Scan(world());
}

void PriceTint::Update() {
    if (frame_++ % std::max(framesPerLook, 1) != 0) {
        return;
    }
    const PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    for (const GymCatalog::Item& item : catalog_.items()) {
        if (item.kind != GymCatalog::Kind::UpgradeRow && item.kind != GymCatalog::Kind::Hire) {
            continue;
        }
        const GymCatalog::State state = catalog_.Read(item, prefs());
        if (!state.exists || state.button == nullptr || state.panel == nullptr ||
            !state.panel->activeInHierarchy()) {
            continue;
        }
        if (Row* row = RowOf(*state.button)) {
            // A complete row has nothing left to buy, so its price is not held against the wallet
            // and its own colours return.
            Tint(*row, !state.complete && state.price > wallet->currentMoney);
        }
    }
}

// Rows are recognised by their button image. The colours are recorded on the first visit, before
// any tint, so they are the ones to go back to. The pointer returned is good only until another
// row is added, since the vector may move its contents.
PriceTint::Row* PriceTint::RowOf(const engine::Button& button) {
    engine::Image* image = button.GetComponent<engine::Image>();
    for (Row& row : rows_) {
        if (row.button.get() == image && image != nullptr) {
            return &row;
        }
    }
    engine::Text* price = button.gameObject().GetComponentInChildren<engine::Text>();
    if (image == nullptr || price == nullptr) {
        return nullptr;
    }
    rows_.push_back({price, image, price->color, image->color, false});
    return &rows_.back();
}

void PriceTint::Tint(Row& row, bool shortOfMoney) const {
    // Colours are written only when the state flips, always from the recorded ones, so the shade
    // never builds up over repeated looks.
    if (row.tinted == shortOfMoney) {
        return;
    }
    engine::Text* price = row.price.get();
    engine::Image* button = row.button.get();
    if (price == nullptr || button == nullptr) {
        return;
    }
    price->color = shortOfMoney ? shortPrice : row.priceColour;
    button->color = shortOfMoney ? Shaded(row.buttonColour, shortButtonShade) : row.buttonColour;
    row.tinted = shortOfMoney;
}

PUMPWICK_COMPONENT(PriceTint, [](auto& c) {
    c.field("shortPrice", &PriceTint::shortPrice)
        .field("shortButtonShade", &PriceTint::shortButtonShade)
        .field("framesPerLook", &PriceTint::framesPerLook);
});
