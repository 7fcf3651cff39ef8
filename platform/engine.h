#pragma once
// The engine layer: objects, transforms, components, scenes, resources, time, coroutines,
// invokes, input, UI widgets and animators, render and audio data, preferences, log. Registering
// a type of one's own (ENGINE_REFLECT) takes platform/engine/Reflection.h as well.

#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/UI.h"
#include "platform/engine/UiLayout.h"
