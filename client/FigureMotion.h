#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "client/SceneSnapshot.h"

namespace client {

// Procedural motion for animated figures, read from their Animator's rig and parameters:
// walkers swing legs and arms while a walking or running bool is on, training figures
// move by their exercise ("runner", "jumper", "weights", "pushup"), a punch trigger
// swings the right arm, ragdolls tumble, loose bills spin (stacked ones stay still). Only the
// drawing moves; the objects stay where the game put them.
//
// A figure's parts are the renderers below its Animator. A part named "...leg..." or
// "...arm..." (also "foot", "hand"; "bar", "weight", "dumbbell" for what is lifted)
// off the figure's centre line plays that role; other parts are told apart by where they
// sit in the figure: low and off-centre are legs, high and far out are arms. A figure
// without legs waddles instead of striding. A push-up figure modelled standing is laid
// down for its exercise.
class FigureMotion {
public:
    // posed[i] is meshes[i]'s world matrix with its figure's motion for this moment.
    void Pose(const SceneSnapshot& snapshot, std::vector<glm::mat4>* posed);

private:
    enum class Role { Body, LeftLeg, RightLeg, LeftArm, RightArm, Lifted };
    // What a part's name alone says it is.
    enum class Named { Unknown, Lifted, Leg, Arm, Other };

    struct Part {
        glm::mat4 local{1.0f};  // in its figure's space
        glm::vec3 extent{0.0f};
        Role role = Role::Body;
        // Its renderer's name as last read, and what that says: names seldom change,
        // and reading one in lower case word by word, every part every frame, shows.
        const engine::MeshRenderer* renderer = nullptr;
        std::string name;
        Named named = Named::Unknown;
    };

    // Where a figure's parts are and how they move this frame, in the figure's space.
    struct Figure {
        glm::mat4 inverse{1.0f};
        bool still = false;  // no motion: its matrix cannot be undone
        glm::vec3 low{0.0f};
        glm::vec3 high{0.0f};
        int parts = 0;
        bool hasLegs = false;
        bool hasRightArm = false;
        glm::mat4 whole{1.0f};
        float legSwing = 0.0f;  // forward, radians; the left leg takes the opposite
        float armSwing = 0.0f;
        float armRaise = 0.0f;   // both arms forward together
        float armSpread = 0.0f;  // sideways, away from the body
        float legSpread = 0.0f;
        float punch = 0.0f;  // the right arm thrown forward, radians
        float lift = 0.0f;   // lifted things rise by this much
    };

    static Named NamedAs(const std::string& name);
    static Role RoleOf(const Part& part, const Figure& figure);
    static void Move(const FigureItem& item, Figure& figure);
    static glm::mat4 PartPose(const Part& part, const Figure& figure);

    std::vector<Figure> figures_;
    std::vector<Part> parts_;
};

}  // namespace client
