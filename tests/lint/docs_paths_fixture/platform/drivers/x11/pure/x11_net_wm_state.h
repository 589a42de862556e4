// What needs no server.
#pragma once
