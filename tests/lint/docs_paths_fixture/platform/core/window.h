// A window.
#pragma once

struct Window {};
