! The sound driver's image (sound_driver.s, flattened from sound RAM 0), carried as data.
! The build assembles this in the folder where the image is flattened.
    .text
    .global driver_image, driver_image_size
    .align  2
driver_image:
    .incbin "demo_sound.bin"
    .set    driver_image_size, . - driver_image
