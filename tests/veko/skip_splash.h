// Script lines that skip the start-up splash at once: the splash reads one key after its first
// flight and one before the curtain, and a third key still waiting ends the curtain. That third
// key reaches the main loop, where 'z' means nothing. The main loop then starts about as soon
// as it would without a splash: the scroll-in begins within 10 ms.
#pragma once

inline constexpr char kSkipSplash[] = "key z z z\n";
