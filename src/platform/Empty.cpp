// Keeps object libraries with no sources of their own valid.
