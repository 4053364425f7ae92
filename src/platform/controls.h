#pragma once
// Every control the windows are built from.
#include "platform/controls/control.h"
#include "platform/controls/labels_images_shapes.h"
#include "platform/controls/buttons.h"
#include "platform/controls/list_box.h"
#include "platform/controls/page_control.h"
#include "platform/controls/hidden_controls.h"
#include "platform/controls/timer.h"
