// Registers the audio service component that content files name. Idempotent.
#pragma once

void RegisterAudioMgrTypes();
