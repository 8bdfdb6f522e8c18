// Registers the trading components (SellPanel, ShopPanel, Item) with the engine's type
// registry. Idempotent; game/register_types.cpp calls it, tests may too.
#pragma once

void RegisterTradingTypes();
