#pragma once

// Wall seconds since this process began (from the kernel's record of its start where
// there is one, otherwise since the program's static start-up).
double SecondsSinceProcessStart();

// The most resident memory this process has held, in megabytes (0 when the system does
// not say).
double PeakResidentMegabytes();
