// A resource-only module for the moveable edit control tests.
