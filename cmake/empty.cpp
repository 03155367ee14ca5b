// Placeholder source for targets whose folder has no sources yet.
