// Anchors the precompiled headers shared by the host's libraries and tests.
