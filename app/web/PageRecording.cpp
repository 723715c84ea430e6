/*
 * Records the page's game into one fixed file and hands it back as bytes, with Finish ending the
 * recording before it reads the file, so a failed write is reported instead of a partial
 * recording.
 */
#include "app/web/PageRecording.h"

#include <fstream>
#include <sstream>

#include "app/RecordSession.h"
#include "sim/GameSession.h"

namespace {

constexpr const char* kPath = "/pumpwick.rec";

}  // namespace

std::unique_ptr<PageRecording> PageRecording::Start(GameSession& session, glm::ivec2 windowSize,
                                                    std::string* error) {
    std::unique_ptr<GameRecorder> recorder = RecordSession(session, kPath, windowSize, error);
    if (!recorder) {
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<PageRecording>(new PageRecording(session, std::move(recorder)));
}

bool PageRecording::Finish(std::string* bytes, std::string* error) {
    if (!FinishRecording(*recorder_, kPath, session_.world().time().time)) {
        *error = "the recording could not be written in full";
        return false;
    }
    // Binary mode keeps the bytes as they were written.
    std::ifstream file(kPath, std::ios::binary);
    if (!file.is_open()) {
        *error = "the recording could not be read back";
        return false;
    }
    std::ostringstream whole;
    whole << file.rdbuf();
    *bytes = whole.str();
    return true;
}
