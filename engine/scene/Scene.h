#pragma once

// Scene objects, their components, transforms, routines and services in one include.
//
// A component, from inside
//   gameObject(), transform(), world()   the object it sits on, its pose, its world
//   GetComponent<T>()                    a component of the same object, or null
//   time(), random(), prefs()            the frame's clock, seeded draws, the save
//   StartRoutine(Routine())              a coroutine the world resumes every frame
//   StopRoutine(handle), StopAllRoutines()
//   Awake OnEnable Start Update LateUpdate FixedUpdate OnDisable OnDestroy
//                                        the steps to override; the rest stay uncalled
//   StartPriority()                      lower starts first in the same frame
//
// Objects
//   world.CreateObject(name, parent)     an empty object, optionally under a parent
//   world.Destroy(object, delay)         gone at the end of the frame (or after delay)
//   object.AddComponent<T>()             a new component; on an active object it wakes
//   object.SetActive(on), activeInHierarchy()
//   object.CompareTag(tag)               the tag scene files give it
//   object.GetComponentInChildren<T>()   the first below it (GetComponentsInChildren: all)
//   world.FindWithTag(tag), world.FindObjectOfType<T>()
//
// Transforms
//   position(), SetPosition(p)           world position (rotation(), SetRotation(q))
//   forward(), right(), up()             world axes of the object
//   parent(), children(), Find("a/b")    the tree; SetParent(t, worldPositionStays)
//
// Routines (co_await inside a function returning engine::Routine)
//   co_await engine::WaitSeconds{s}      game seconds, scaled by the game speed
//   co_await engine::WaitRealSeconds{s}  seconds of the real clock
//   co_await engine::NextFrame{}         the next frame
//
// References and services
//   engine::Ref<T>                       a pointer that reads null once T is destroyed
//   world.GetService<S>()                the world's one S, made on first use

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Service.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
