#pragma once
// Counts heap allocations between Start and Stop; the replaced operator new lives in
// FrameBench.cpp, one for the whole benchmark program.

namespace bench_alloc {
void Start();
long Stop();
}  // namespace bench_alloc
