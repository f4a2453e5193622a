// The desktop bridge and the launcher scope guard, run in the top document of every window.
