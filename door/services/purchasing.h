#pragma once
// Key 7 of the main menu: theft insurance, and converting banked KB into
// banked minutes and back at the prices of the caller's speed class.
void PurchasingMenu();
// KB into minutes.
void BuyTime();
// Minutes into KB.
void BuyKb();
