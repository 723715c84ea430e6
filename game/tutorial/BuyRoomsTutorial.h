#pragma once

#include "game/stations/BuyRooms.h"

// The tutorial's buy pad: a room pad that pays the same way but has no level gate,
// saves nothing and never shows an advertisement, so a restart before the tutorial ends
// offers the room again.
class BuyRoomsTutorial : public BuyRooms {
public:
    // Shows the room and retires the pad, without counting the purchase.
    void BecomePurchased() override;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

protected:
    void KeepPaidSoFar(int paid) override;
};
