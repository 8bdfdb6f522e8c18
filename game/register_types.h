// Registers every type the game's content files name: the framework's, then the game's.
#pragma once

void RegisterGameTypes();
