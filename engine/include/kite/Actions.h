#pragma once
// Every concrete action and easing the game uses, one header per kind. Factories return
// auto-released actions.
#include "kite/Action.h"
#include "kite/ActionsCompose.h"
#include "kite/ActionsEase.h"
#include "kite/ActionsInstant.h"
#include "kite/ActionsMove.h"
#include "kite/ActionsProps.h"
#include "kite/Animate.h"
#include "kite/ProgressTo.h"
