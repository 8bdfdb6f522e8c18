#pragma once

// PostEffect, the camera's screen colour filter.
void RegisterEffectTools();
