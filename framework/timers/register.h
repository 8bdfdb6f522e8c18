// Registers the timer and effect components that content files name. Idempotent.
#pragma once

void RegisterTimerTypes();
