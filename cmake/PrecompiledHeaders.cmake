# The presets that ./dev test builds only to check the game (the sanitizers, the fuzzers,
# the browser) parse the standard library and glm once per target instead of once per file:
# on a two-core machine that is a third of each build. The dev and release builds do not, so
# a file that forgets one of these includes still fails there (and GCC 12 at -O2 takes some
# inlined string copies for out of bounds when they come from a precompiled header).
option(PUMPWICK_PRECOMPILED_HEADERS "Precompile the standard and glm headers once per target" OFF)

set(PUMPWICK_PRECOMPILED
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <filesystem> <functional>
  <limits> <map> <memory> <optional> <random> <sstream> <string> <string_view>
  <unordered_map> <utility> <variant> <vector>
  <glm/vec2.hpp> <glm/vec3.hpp> <glm/geometric.hpp> <glm/mat4x4.hpp> <glm/gtc/quaternion.hpp>)

# Extra headers (a test program's <gtest/gtest.h>) follow the target.
function(pumpwick_precompile target)
  if(PUMPWICK_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${PUMPWICK_PRECOMPILED} ${ARGN})
  endif()
endfunction()
