# Flags of the browser toolchain (emscripten: clang 14 with libc++ 13). Its libc++ keeps
# coroutines under std::experimental, which clang 14 calls deprecated. Exceptions are
# wasm's own: emscripten's default ignores them and ends the program at the first throw,
# and the engine catches a data error as an exception.
# Whole-program optimisation: the frame's work crosses the engine, the game, Recast and the C
# library, which only the link sees together.
# Float to integer conversions are one instruction each with nontrapping-fptoint, where
# plain wasm guards every one with range checks.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine -flto
                    -mnontrapping-fptoint -msign-ext)
add_compile_definitions(PUMPWICK_EXPERIMENTAL_COROUTINES)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -flto -mnontrapping-fptoint
                 -msign-ext)
