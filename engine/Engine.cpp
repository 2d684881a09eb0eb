// placeholder so the engine library has a translation unit
