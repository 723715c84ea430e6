/*
 * Plays the gym's opening twice, as a new game and then as a finished one, and adds the floors of
 * both to the same bake. Each pass opens its own session, so nothing carries over but the bake.
 */
#include "sim/NavBake.h"

#include "engine/nav/NavigationService.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

bool BakeNavigation(const std::string& scenesDirectory, engine::NavTileBake* bake,
                    std::string* error) {
    for (const bool finished : {false, true}) {
        SessionOptions options;
        options.scenesDirectory = scenesDirectory;
        options.fresh = true;
        options.ownClock = true;
        GameSession session(options);
        // The checks stop at the first failure: the gym scene is loaded only once SaveFinishedGym
        // has succeeded.
        if (!session.Open(error) ||
            !(finished ? SaveFinishedGym(session, error) &&
                             session.world().LoadScene(kGymSceneIndex, error)
                       : ReachGym(session.world()))) {
            *error = error->empty() ? "the gym scene does not open" : *error;
            return false;
        }
        // The frame builds the mesh from the floors as the game finds them.
        session.world().Frame(kFrame);
        if (!session.world().GetService<engine::NavigationService>().BakeInto(*bake)) {
            *error = "the gym has nothing to walk on";
            // Floors that the first pass added stay in the bake.
            return false;
        }
    }
    return true;
}
