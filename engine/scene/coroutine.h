#pragma once

// The browser toolchain's libc++ keeps coroutines under std::experimental.
#if defined(PUMPWICK_EXPERIMENTAL_COROUTINES)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#endif
