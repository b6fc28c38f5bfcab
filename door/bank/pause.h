#pragma once
// The standard pause: the configured pauseSeconds (gCall.pauseMs).
void Pause(int times = 1);
