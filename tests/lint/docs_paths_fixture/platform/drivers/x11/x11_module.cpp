// The module entry point.
