/*
 * Formats the wallet's balance onto the label and then fires the hook, which runs even when no
 * label is set. NotEnoughMoney just writes a log line and leaves both label and hook alone.
 */
#include "game/core/SinglePlayerMoneyManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/data/Data.h"
#include "game/core/MoneyText.h"

void SinglePlayerMoneyManager::UpdateMoneyText(int newValue) {
    if (engine::Text* label = moneyText.get()) {
        label->SetText(FormatMoney(newValue));
    }
    AddMoney.Invoke();
}

void SinglePlayerMoneyManager::NotEnoughMoney() {
    engine::LogInfo("NO HAVE ENOUGHT MONEY!!");
}

PUMPWICK_COMPONENT(SinglePlayerMoneyManager, [](auto& c) {
    c.field("moneyText", &SinglePlayerMoneyManager::moneyText)
        .field("AddMoney", &SinglePlayerMoneyManager::AddMoney)
        .op("UpdateMoneyText", &SinglePlayerMoneyManager::UpdateMoneyText)
        .op("NotEnoughMoney", &SinglePlayerMoneyManager::NotEnoughMoney);
});
