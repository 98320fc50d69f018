// Out-of-memory injection for the nothrow allocations the lists make.
#pragma once

// The n-th nothrow allocation from now fails (1: the next one); 0 disarms.
void fail_nothrow_alloc(int n);
