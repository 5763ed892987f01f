// The shared library is made of rastreio_module_objects (linked whole).
