// Where windows are.
