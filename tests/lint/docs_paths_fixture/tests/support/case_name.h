// Case names.
#pragma once
