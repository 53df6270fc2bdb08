// Identifiers of the resources in client.rc; plain macros, since the resource compiler reads
// this file too.
#pragma once

#define K3_ICON_PROGRAM 1
#define K3_IMAGE_BACKGROUND 201
#define K3_IMAGE_BUTTON_CAPTION 202
#define K3_IMAGE_BUTTON_CLOSE 203
#define K3_IMAGE_BUTTON_MINIMISE 204
#define K3_IMAGE_BUTTON_STATISTICS 205
#define K3_IMAGE_SPLASH 206
