#pragma once

// The save, as a component reads and writes it, in one include.
//
// From a component: prefs() is the world's store; every key is a text.
//   prefs().GetInt(key, fallback)      the saved number, or fallback when none is saved
//   prefs().GetFloat(key, fallback)    the same for a fraction
//   prefs().GetString(key, fallback)   the same for a text
//   prefs().HasKey(key)                whether anything is saved under key
//   prefs().SetInt / SetFloat / SetString(key, value)   seen by the next read at once
//
// Reads come from memory. The world ends each frame with EndFrame(), which makes that
// frame's writes durable together; Flush() does it now, for quitting or losing focus.

#include "engine/prefs/PreferenceStore.h"
