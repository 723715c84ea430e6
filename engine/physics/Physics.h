#pragma once

// Colliders, trigger events, rigid bodies and the character controller in one include.
//
// Put a BoxCollider, SphereCollider or CapsuleCollider on an object; mark it isTrigger
// for a volume that reports who passes through. Every physics step the world's
// PhysicsWorld sends OnTriggerEnter / OnTriggerStay / OnTriggerExit(Collider& other) to
// every component of both objects of a pair in which at least one is a trigger.
// Disabling, hiding or destroying a collider drops its overlaps without an exit.
//
// Collision categories keep pairs that never matter out of the search. Each collider is
// in the categories of its `category` bits and meets those of its `mask` bits; a pair is
// tested only when each one's mask holds a category of the other. Everything starts in
// category 1 meeting every category, so a scene only sets them where it needs to: a pile
// of bills that only react to the avatar goes in category 2 with mask 1, and then its
// bills never test each other, while everything in category 1 still finds them. A
// collider with mask 0 meets nothing and costs the search nothing: a floor that is there
// only to be walked on (navigation still reads it) need not overlap every pad on it.
//
//   {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "category": 2, "mask": 1}
//
//   struct Pad : engine::Component {
//       void OnTriggerEnter(engine::Collider& other) override {
//           if (other.gameObject().CompareTag("Player")) { ... }
//       }
//   };
//
// A Rigidbody falls, takes AddForce (per step) and AddImpulse (at once) and rests on the
// ground at y = 0. A CharacterController walks: SimpleMove(velocity) from Update, then
// read velocity() and isGrounded(). Navigation reads floors and obstacles through
// PhysicsWorld::ForEachCollider and Collider::WorldBounds.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
