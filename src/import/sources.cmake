# Picture import core sources.
